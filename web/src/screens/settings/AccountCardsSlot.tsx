// Where the cloud account card and the backup card go, in this order.

import { AccountCard, BackupCard } from "../../widgets/cloud";

export function AccountCardsSlot() {
  return (
    <>
      <AccountCard />
      <BackupCard />
    </>
  );
}
