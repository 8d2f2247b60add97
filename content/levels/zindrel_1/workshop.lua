-- Once the engineer has opened the core room, a robot steps out of it the next time the player
-- passes the workshop door.
if GetGlobalValue("coreOpen") == "1" and GetGlobalValue("robotSent") == "0" then
  SetGlobalValue("robotSent", "1")
  local robot = GetActorTypeFromName("robot")
  SpawnActor(robot, 35, 0, 23, "")
  CreateExplosion(-4, 33, 1, 25) -- a flash where the door gives way
end
