// The worker fixtures live with the worker client; frame tests import them from here too.
export { FakeWorker, account, settingsFixture, snapshot } from "../../worker/testing/fakeWorker";
