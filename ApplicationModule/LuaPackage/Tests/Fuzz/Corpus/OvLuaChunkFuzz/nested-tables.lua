local t = {7} for i = 2, 80 do t = {t} end
local s = {1, 2} s[3] = s
local h = {1, nil, 3, [1024] = 4}
return t, s, h, {{}, {{true}}, 'a\0b'}
