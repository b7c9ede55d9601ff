-- Fees found by their numbers exactly as stored, the way a list holds them:
-- a byte comparison per step of the search, where the case-blind key lowers
-- both numbers at every step (a thousand fees checked before an audit spent
-- most of their time there). Numbers not found so are looked up case-blind.
CREATE INDEX bus_expense_number_as_written ON bus_expense ((CAST(expenseid AS text) COLLATE "C"));
