-- Runs every update: tells the player once when no enemy is left standing.
if GetGlobalValue("millCleared") ~= "0" then return end
local player = PlayerActorId
for i = 0, GetNumActors() - 1 do
  if i ~= player and GetActorTeam(i) == 1 and GetActorHealth(i) > 0 then return end
end
SetGlobalValue("millCleared", "1")
DisplayMessage("The mill is quiet again.")
