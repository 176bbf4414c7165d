// Where the version row shows the update control.

export function UpdateSlot() {
  return null;
}
