print("--[[ not a comment") -- but this: --[[
 y = 0x1F
]]
