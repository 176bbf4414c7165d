"""The demo data set the stand-in answers from: plain records, one world per scenario."""
