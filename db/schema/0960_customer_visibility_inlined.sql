-- Who sees which customer, in a form the planner folds into the customer
-- list: the user's grants are read once per statement (a hashed subquery the
-- caller passes in) and the per-row test is a bare expression with no table,
-- inlined, instead of a function call with its own lookup for every row.
CREATE FUNCTION customer_granted(p_userid citext)
RETURNS SETOF citext LANGUAGE sql STABLE STRICT
SET search_path = public, pg_temp
AS $$
    SELECT s.khbm FROM d_sqkh s WHERE s.yhdm = p_userid
$$;

-- A customer that is no client is everyone's; a client only its grantees'.
-- p_granted: the customer is among customer_granted(user).
CREATE FUNCTION customer_visible_if(p_chkwtdw smallint, p_granted boolean)
RETURNS boolean LANGUAGE sql IMMUTABLE
RETURN coalesce(p_chkwtdw, 0) <> 1 OR coalesce(p_granted, false);

-- One row's check keeps its name and asks the same rule.
CREATE OR REPLACE FUNCTION customer_visible(p_khbm citext, p_chkwtdw smallint, p_userid citext)
RETURNS boolean LANGUAGE sql STABLE
SET search_path = public, pg_temp
AS $$
    SELECT customer_visible_if(p_chkwtdw, p_khbm IN (SELECT customer_granted(p_userid)))
$$;
