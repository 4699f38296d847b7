local a, b = Boxd(Vec3d(0, 0, 0), Vec3d(2, 2, 2)), Boxd(Vec3d(3, 0, 0), Vec3d(-1, 1, 1))
local c = a + b a.state = 2 local r = a:getRect(Boxd.eY) local p = Vec3d(0, 0, 0)
local hit, behind = Planed(0, 0, 2, 4):intersectsRay(Vec3d(0, 0, 5), Vec3d(0, 0, -1), p)
return tostring(c), tostring(r), hit, behind, Recti(Vec2i(1, 2), 3, 4) == Recti(1, 2, 3, 4), Planei(0, 0, 1, 2)
