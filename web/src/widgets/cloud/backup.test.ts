import { describe, expect, it } from "vitest";
import { cloudFailure, fakeCloud } from "../../cloud/testing/fakeCloud";
import { backupCounts, quotaFigures, restoreBackup, restorePagePath } from "./backup";

const GIB = 1024 ** 3;

describe("backup figures", () => {
  it.each([
    ["no quota given: 2 GiB", { total_bytes: GIB }, { used: GIB, quota: 2 * GIB, share: 0.5 }],
    ["a zero quota: 2 GiB", { total_bytes: 0, quota_bytes: 0 }, { used: 0, quota: 2 * GIB, share: 0 }],
    ["no total counts 0", { quota_bytes: 10 * GIB }, { used: 0, quota: 10 * GIB, share: 0 }],
    [
      "over the quota fills the meter",
      { total_bytes: 3 * GIB, quota_bytes: 2 * GIB },
      { used: 3 * GIB, quota: 2 * GIB, share: 1 },
    ],
  ])("%s", (_, manifest, figures) => {
    expect(quotaFigures(manifest)).toEqual(figures);
  });

  it("sums the accounts' hands and backed-up hands", () => {
    expect(backupCounts(null)).toEqual({ done: 0, total: 0 });
    expect(
      backupCounts({
        accounts: [
          { hands: 100, backed_up: 40 },
          { hands: 20, backed_up: 20 },
        ],
      }),
    ).toEqual({ done: 60, total: 120 });
  });

  it.each([
    ["/data/cloud/restore-in", "/data/cloud/restore-in/a0-p0.json.gz"],
    ["/data/in//", "/data/in/a0-p0.json.gz"],
    ["C:\\data\\in\\", "C:\\data\\in\\a0-p0.json.gz"],
  ])("joins the page name to %s", (inbox, path) => {
    expect(restorePagePath(inbox, 0, 0)).toBe(path);
  });
});

/** A backup of accounts with the given number of pages of 10 hands each. */
function backup(pagesPerAccount: number[]) {
  const cloud = fakeCloud();
  cloud.shell.handlers["cloud_backup_manifest"] = () => ({
    accounts: pagesPerAccount.map((_, i) => ({ account_key: `k${i}` })),
  });
  cloud.worker.handlers["backup.status"] = () => ({ accounts: [], inbox: "/data/in/" });
  cloud.shell.handlers["cloud_backup_download"] = (args) => {
    const account = Number(String(args.accountKey).slice(1));
    const page = args.cursor === null ? 0 : Number(args.cursor);
    const next = page + 1 < pagesPerAccount[account] ? String(page + 1) : null;
    return { path: args.dest, hands: 10, next_cursor: next };
  };
  return cloud;
}

describe("restoreBackup", () => {
  it("downloads every page of two accounts and restores the six files at once", async () => {
    const cloud = backup([3, 3]);
    const progress: number[] = [];
    const outcome = await restoreBackup(cloud, (n) => progress.push(n));
    expect(outcome).toEqual({ hands: 60, shortAccounts: 0, missedHands: null });
    expect(progress).toEqual([10, 20, 30, 40, 50, 60]);
    const downloads = cloud.shell.named("cloud_backup_download").map((c) => [c.args.accountKey, c.args.cursor]);
    expect(downloads).toEqual([
      ["k0", null],
      ["k0", "1"],
      ["k0", "2"],
      ["k1", null],
      ["k1", "1"],
      ["k1", "2"],
    ]);
    const restores = cloud.worker.named("backup.restore");
    expect(restores).toHaveLength(1);
    expect(restores[0].args.files).toEqual(
      ["a0-p0", "a0-p1", "a0-p2", "a1-p0", "a1-p1", "a1-p2"].map((name, i) => ({
        path: `/data/in/${name}.json.gz`,
        account_key: i < 3 ? "k0" : "k1",
      })),
    );
  });

  it("hands 2,000 pages of each of two accounts to the worker in lines the gate takes", async () => {
    const cloud = backup([2000, 2000]);
    cloud.worker.handlers["backup.status"] = () => ({
      accounts: [],
      inbox: `/home/${"long-name".repeat(8)}/restore-in`,
    });
    expect((await restoreBackup(cloud, () => {})).hands).toBe(40_000);
    const restores = cloud.worker.named("backup.restore");
    expect(restores.length).toBeGreaterThan(1);
    for (const call of restores) {
      const line = JSON.stringify({ v: 1, id: "i".repeat(64), method: "backup.restore", params: call.args });
      expect(new TextEncoder().encode(line).length).toBeLessThanOrEqual(65_536);
    }
    // Every part but the last only hands its pages over; the last starts the import.
    expect(restores.map((call) => call.args.more === true)).toEqual(restores.map((_, i) => i < restores.length - 1));
    const handed = restores.flatMap((call) => call.args.files as { path: string }[]);
    expect(handed).toHaveLength(4000);
    expect(handed[0].path).toMatch(/a0-p0\.json\.gz$/);
    expect(handed[3999].path).toMatch(/a1-p1999\.json\.gz$/);
  });

  it("pages an account of more than 2,000 pages to its end", async () => {
    const cloud = backup([2500, 1]);
    expect(await restoreBackup(cloud, () => {})).toEqual({ hands: 25_010, shortAccounts: 0, missedHands: null });
    const handed = cloud.worker.named("backup.restore").flatMap((call) => call.args.files as { path: string }[]);
    expect(handed).toHaveLength(2501);
    expect(handed[2499].path).toMatch(/\/a0-p2499\.json\.gz$/);
  });

  // Account k0 of 10 hands a page, its cursors after each page given; k1 a page of 10 hands.
  it.each([
    ["goes round in circles", ["1", "2", "3", "1"], [null, "1", "2", "3"]],
    ["repeats its last cursor", ["1", "1"], [null, "1"]],
    ["gives a cursor that cannot be sent back", ["1", 2], [null, "1"]],
  ])("when the service %s, restores what came and counts the rest short", async (_, nexts, cursors) => {
    const cloud = backup([1, 1]);
    cloud.shell.handlers["cloud_backup_manifest"] = () => ({
      accounts: [
        { account_key: "k0", hands: 100 },
        { account_key: "k1", hands: 10 },
      ],
    });
    const paged = cloud.shell.handlers["cloud_backup_download"];
    cloud.shell.handlers["cloud_backup_download"] = (args) => {
      if (args.accountKey !== "k0") return paged(args);
      const page = cloud.shell.named("cloud_backup_download").length - 1;
      return { path: args.dest, hands: 10, next_cursor: nexts[page] };
    };
    const heard: unknown[] = [];
    const outcome = await restoreBackup(
      cloud,
      () => {},
      (downloaded) => heard.push(downloaded),
    );
    const missedHands = 100 - 10 * cursors.length;
    expect(outcome).toEqual({ hands: 10 * cursors.length + 10, shortAccounts: 1, missedHands });
    expect(heard).toEqual([outcome]);
    const downloads = cloud.shell.named("cloud_backup_download").map((c) => [c.args.accountKey, c.args.cursor]);
    expect(downloads).toEqual([...cursors.map((cursor) => ["k0", cursor]), ["k1", null]]);
    expect(cloud.worker.named("backup.restore")[0].args.files).toHaveLength(cursors.length + 1);
  });

  it("counts the short accounts when the manifest does not count their hands", async () => {
    const cloud = backup([1]);
    cloud.shell.handlers["cloud_backup_download"] = (args) => ({ path: args.dest, hands: 10, next_cursor: "same" });
    expect(await restoreBackup(cloud, () => {})).toEqual({ hands: 20, shortAccounts: 1, missedHands: null });
  });

  it("downloads an account named twice in the manifest once", async () => {
    const cloud = backup([2, 1]);
    cloud.shell.handlers["cloud_backup_manifest"] = () => ({
      accounts: [{ account_key: "k0" }, { account_key: "k1" }, { account_key: "k0" }, { account_key: 7 }, null],
    });
    expect((await restoreBackup(cloud, () => {})).hands).toBe(30);
    expect(cloud.shell.named("cloud_backup_download").map((c) => c.args.accountKey)).toEqual(["k0", "k0", "k1"]);
  });

  it("restores nothing when the backup holds no hands", async () => {
    const cloud = backup([1]);
    cloud.shell.handlers["cloud_backup_download"] = (args) => ({ path: args.dest, hands: 0 });
    expect(await restoreBackup(cloud, () => {})).toEqual({ hands: 0, shortAccounts: 0, missedHands: null });
    expect((await restoreBackup(backup([]), () => {})).hands).toBe(0);
    expect(cloud.worker.count("backup.restore")).toBe(0);
  });

  it("a download failing halfway imports none of the pages", async () => {
    const cloud = backup([3]);
    const download = cloud.shell.handlers["cloud_backup_download"];
    cloud.shell.handlers["cloud_backup_download"] = (args) => {
      if (args.cursor === "2") throw cloudFailure("OFFLINE");
      return download(args);
    };
    await expect(restoreBackup(cloud, () => {})).rejects.toMatchObject({ code: "OFFLINE" });
    expect(cloud.worker.count("backup.restore")).toBe(0);
    // The pages of the abandoned run are dropped, as are any of an earlier one first.
    expect(cloud.worker.calls.map((c) => c.name).filter((n) => n.startsWith("backup.restore"))).toEqual([
      "backup.restore_discard",
      "backup.restore_discard",
    ]);
  });

  it("downloads nothing while the worker imports an earlier restore", async () => {
    const cloud = backup([3]);
    cloud.worker.handlers["backup.restore_discard"] = () => {
      throw cloudFailure("RESTORE_RUNNING");
    };
    await expect(restoreBackup(cloud, () => {})).rejects.toMatchObject({ code: "RESTORE_RUNNING" });
    expect(cloud.shell.count("cloud_backup_download")).toBe(0);
  });

  it("keeps a download path the service gives over the destination", async () => {
    const cloud = backup([1]);
    cloud.shell.handlers["cloud_backup_download"] = () => ({ path: "/elsewhere/p.json.gz", hands: 5 });
    await restoreBackup(cloud, () => {});
    expect(cloud.worker.named("backup.restore")[0].args.files).toEqual([
      { path: "/elsewhere/p.json.gz", account_key: "k0" },
    ]);
  });
});
