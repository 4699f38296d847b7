local t = {a = 1}
t.me = t
tprint(t)
local a, b = {}, {}
a.b, b.a = b, a
tprint({a = a, b = b})
local mt = {}
mt.__index = mt
ldb(setmetatable({}, mt))
