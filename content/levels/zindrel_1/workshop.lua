-- A robot steps out of the core room when the player leaves the workshop.
if GetGlobalValue("coreOpen") == "1" then
  local robot = GetActorTypeFromName("robot")
  SpawnActor(robot, 35, 0, 23, "")
  CreateExplosion(-4, 33, 1, 25) -- a flash where the door gives way
end
