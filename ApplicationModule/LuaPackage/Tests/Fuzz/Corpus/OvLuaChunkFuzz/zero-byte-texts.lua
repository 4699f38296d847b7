local texts = {'ab\0cd', '\0', 'x\0', 'caf\195\169 \226\130\172', ''}
local seen = {}
for i, t in ipairs(texts) do
  local u = URL(t .. '://h/p\0q', URL.eURL)
  seen[#seen + 1] = tostring(u) .. #t
  seen[t] = {t, i, {t}}
end
tprint(seen)
return texts, seen, unpack(texts)
