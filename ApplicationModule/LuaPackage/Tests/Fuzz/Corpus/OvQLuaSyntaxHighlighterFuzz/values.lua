¦$local u = URL('http://host:81/a/b.png?x#f', URL.eURL) URL.extension(u, 'jpg') u:appendPath('c')
local c = Color(Color.eOrange, 0.5) * 0.5 local h, s, v = Color.RGB2HSV(1, 0.5, 0)
local d = DateTime(Date(2019, 2, 28), Time(1, 1, 1, 500)) local t = Timer() t:start() t:pause()
return tostring(u), tostring(c), h, s, v, tostring(d), d < DateTime(2020, 1, 1, 0, 0, 0, 0), Time(10) - Time(20),
  pcall(URL, 'x', 99), pcall(Platform), Platform.getOsType()
