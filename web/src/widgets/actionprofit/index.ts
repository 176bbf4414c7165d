// Action Profit display pieces: the matrix, means and confidence bars, and
// the vocabulary they read.
import "./actionprofit.css";

export * from "./apModel";
export { ApCiBar, ApMean } from "./ApMeanFigures";
export { ApMatrix, type ApMatrixProps, type ApSelection } from "./ApMatrix";
