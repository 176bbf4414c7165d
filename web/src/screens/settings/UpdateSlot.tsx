// Where the version row shows the update control.
export { UpdateControl as UpdateSlot } from "../../widgets/update";
