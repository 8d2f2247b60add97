-- Once the engineer has opened the core room, a robot steps out of it the first time the player
-- comes through its doorway (SpawnActor shows its own flash).
if GetGlobalValue("coreOpen") == "1" and GetGlobalValue("robotSent") == "0" then
  SetGlobalValue("robotSent", "1")
  local robot = GetActorTypeFromName("robot")
  SpawnActor(robot, 35, 0, 23, "")
end
