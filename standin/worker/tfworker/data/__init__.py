"""The demo analysis database: plan, hand simulator, evaluator, equity, stored set and query
layer."""
