-- Demo users (passwords are each user's ID): an operator and a salesman.
INSERT INTO inf_user (userid, cname, password, runrolecodeid, rolecode, issales, nullity) VALUES
 ('CAOZUO', '操作员小王', '$argon2id$v=19$m=65536,t=2,p=1$H6ubDeDfEe7QOete11Xq/Q$3S+SgMXNxrv2vt6x9ol39u7dFi8zezDPnvOgMrkAI18', 1, '1;', 0, 1),
 ('XIAOSHOU', '业务员小李', '$argon2id$v=19$m=65536,t=2,p=1$xZNn+79tFsgGrm7G+EFDFQ$1XZxBqSrhD8LzSqdinDgq1+Ibcd0fU57XmcwHz0FGYU', 1, '1;', 1, 1)
ON CONFLICT (userid) DO NOTHING;
