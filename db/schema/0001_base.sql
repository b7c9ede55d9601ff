-- Text compares without regard to case, as the users expect of codes,
-- names and login IDs.
CREATE EXTENSION IF NOT EXISTS citext;

-- Small helpers so that statements keep their familiar shape.
CREATE FUNCTION getdate() RETURNS timestamp LANGUAGE sql STABLE AS 'SELECT localtimestamp';
CREATE FUNCTION isnull(anycompatible, anycompatible) RETURNS anycompatible LANGUAGE sql IMMUTABLE
    AS 'SELECT coalesce($1, $2)';
-- left() of a citext would return text and lose the case-insensitive compare.
CREATE FUNCTION left(citext, integer) RETURNS citext LANGUAGE sql IMMUTABLE
    AS 'SELECT pg_catalog.left($1::text, $2)::citext';
CREATE FUNCTION len(text) RETURNS integer LANGUAGE sql IMMUTABLE AS 'SELECT length(rtrim($1))';
