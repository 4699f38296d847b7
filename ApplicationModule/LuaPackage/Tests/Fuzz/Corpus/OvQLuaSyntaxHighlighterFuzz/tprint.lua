Û/local t = {a = 1, b = true, c = {d = "x", e = {f = 2.5}}, [3] = "three"}
tprint(t)
tprint(7)
ldb(t)
setmetatable(t, {__tostring = function() return "T" end})
tprint({inner = t})
pcall(tprint, {[true] = 1})
