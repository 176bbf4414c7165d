// The cloud account card of Settings: sign-in through the browser, sign-out,
// the keychain warning and the usage-statistics switch.

import { TriangleAlert } from "lucide-react";
import { useCallback, useEffect, useState } from "react";
import { toCloudError, useCloudSync, type CloudStatusAnswer } from "../../cloud";
import { Banner } from "../../design";
import { useI18n } from "../../i18n";
import { useWorker } from "../../worker";
import { SettingRow, SettingSwitch } from "../SettingRow";
import { useCloudServices } from "./services";

const CANCELLED = "CANCELLED";
const OFFLINE = "OFFLINE";

export function AccountCard() {
  const { t } = useI18n();
  const { state, updateSettings } = useWorker();
  const { api, workerApi, inShell } = useCloudServices();
  const { sync, status: syncStatus } = useCloudSync();
  const [status, setStatus] = useState<CloudStatusAnswer | null>(null);
  const [waiting, setWaiting] = useState(false);
  const [signingOut, setSigningOut] = useState(false);
  const [error, setError] = useState<string | null>(null);

  // The status as the native side knows it; a failed read clears it.
  const fetchStatus = useCallback(
    (): Promise<CloudStatusAnswer | null> =>
      workerApi
        .installationId()
        .then((id) => api.status(id))
        .catch(() => null),
    [api, workerApi],
  );
  const readStatus = async () => {
    if (inShell) setStatus(await fetchStatus());
  };

  // A command refused for want of a session: the native side may have
  // signed the user out, so the card asks again.
  const [refusals, setRefusals] = useState(0);
  useEffect(() => api.onSignInNeeded(() => setRefusals((n) => n + 1)), [api]);

  const meAt = syncStatus.meAt;
  useEffect(() => {
    if (!inShell) return;
    let live = true;
    void fetchStatus().then((answer) => {
      if (live) setStatus(answer);
    });
    return () => {
      live = false;
    };
  }, [fetchStatus, inShell, meAt, refusals]);

  if (state.settings === null) return null;

  const meEmail = syncStatus.me?.user?.email;
  const email = (typeof meEmail === "string" && meEmail !== "" ? meEmail : status?.email) || null;
  const signedIn = status !== null ? status.signed_in === true : email !== null;

  const signIn = async () => {
    setWaiting(true);
    setError(null);
    try {
      await api.signIn(await workerApi.installationId());
      await readStatus();
      sync?.requestMe();
      await sync?.tick();
    } catch (failure) {
      const { code } = toCloudError(failure);
      if (code === OFFLINE) setError(t("cloud.gate.offline"));
      else if (code !== CANCELLED) setError(t("cloud.gate.failed", { code }));
    } finally {
      setWaiting(false);
    }
  };

  const signOut = async () => {
    setSigningOut(true);
    try {
      await api.signOut(await workerApi.installationId());
    } catch {
      // Signed out or not, the status read next tells.
    }
    setSigningOut(false);
    await readStatus();
  };

  let label = t("cloud.acct.not_signed_in");
  if (signedIn) label = email !== null ? t("cloud.acct.email", { email }) : t("cloud.acct.signed_in");
  let description = t("cloud.acct.sign_in_d");
  if (signedIn) description = t("cloud.acct.sign_out_d");
  else if (waiting) description = t("cloud.acct.waiting");

  let button;
  if (signedIn) {
    button = (
      <button type="button" className="btn" disabled={signingOut || !inShell} onClick={() => void signOut()}>
        {t("cloud.acct.sign_out")}
      </button>
    );
  } else if (waiting) {
    button = (
      <button type="button" className="btn" onClick={() => void api.cancelSignIn().catch(() => {})}>
        {t("cloud.acct.cancel")}
      </button>
    );
  } else {
    button = (
      <button type="button" className="btn primary" disabled={!inShell} onClick={() => void signIn()}>
        {t("cloud.acct.sign_in")}
      </button>
    );
  }

  const telemetry = state.settings.telemetry === true;
  return (
    <section className="card set-card cloud-card" id="account" aria-labelledby="account-title">
      <h2 className="card-title" id="account-title">
        {t("cloud.acct.title")}
      </h2>
      <SettingRow
        label={<span className="cloud-account-name">{label}</span>}
        description={description}
        control={button}
      />
      {error !== null && (
        <p className="cloud-message crit" role="alert">
          {error}
        </p>
      )}
      {status?.keychain_ok === false && (
        <Banner tone="warn" icon={<TriangleAlert />}>
          {t("cloud.acct.keychain")}
        </Banner>
      )}
      <SettingRow
        label={t("cloud.acct.usage")}
        description={t("cloud.acct.usage_d")}
        control={
          <SettingSwitch
            on={telemetry}
            label={t("cloud.acct.usage")}
            onChange={(on) => void updateSettings({ telemetry: on })}
          />
        }
      />
    </section>
  );
}
