--[[ a block
comment over lines
--]] x = {1, 2.5e3, nil, true}
