// Set-up of every page test. Waiting for a condition (findBy…, waitFor) may
// take long on a busy machine; the limit only ends a test that would hang.
import { configure } from "@testing-library/react";

configure({ asyncUtilTimeout: 30_000 });
