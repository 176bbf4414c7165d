// Where the cloud account card and the backup card go, in this order.

export function AccountCardsSlot() {
  return null;
}
