-- The demo roles made after the payable confirmation got its own right keep
-- what their fee-list query scopes let them confirm.
SELECT carry_payable_confirm_right();
