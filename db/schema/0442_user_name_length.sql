-- A user's full name is a name: bounded as the user window bounds it.
-- Rows stored before keep theirs until they are changed.
ALTER TABLE inf_user ADD CONSTRAINT inf_user_cname_length CHECK (char_length(cname) <= 50) NOT VALID;
