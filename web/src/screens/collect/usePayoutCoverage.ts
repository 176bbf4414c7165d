// The payout coverage moved down to the analysis client, where the data
// library reads it too.
export { usePayoutCoverage } from "../../analysis/payoutCoverage";
