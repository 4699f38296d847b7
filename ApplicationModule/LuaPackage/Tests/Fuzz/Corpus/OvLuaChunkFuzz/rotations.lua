local q = Quatd(math.pi / 2, 0, 0) local m = Matrixd() m.rotation = q m.translation = Vec3d(1, 2, 3)
local v = m * Vec3d(0, 0, -1) local n = m * m n:invert() q.frontDirection = Vec3d(0, 0, 1)
local r = Quatf(Vec3f(0, 1, 0), 1):slerp(Quatf(0, 0, 0, 1), 0.5)
return tostring(v), tostring(n), tostring(q:getMatrix().rotation), m.determinant, r:getEulerAngles()
