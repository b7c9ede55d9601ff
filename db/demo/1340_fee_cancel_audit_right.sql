-- The demo roles made after fee audit cancelling got its own rights keep
-- what the fee list's delete and export let them cancel.
SELECT carry_fee_cancel_audit_right();
