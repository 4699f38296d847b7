local done = coroutine.create(function() return 1 end)
coroutine.resume(done)
local failing = coroutine.create(function(dt) coroutine.yield() error("second tick") end)
return done, failing, coroutine.create(function(dt) while true do dt = coroutine.yield(dt) end end)
