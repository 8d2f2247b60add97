-- The elder's dialogue reached its last page: she leaves a shotgun halfway between herself and the
-- player, in the player's view and at most a step away (both stand in the cellar, so it cannot land
-- in a wall).
local x, y, z = GetActorPosition(CurrentActorId)
if PlayerActorId >= 0 then
  local px, py, pz = GetActorPosition(PlayerActorId)
  x, z = (x + px) / 2, (z + pz) / 2
end
local shotgun = GetPropTypeFromName("a shotgun")
if shotgun >= 0 then
  SpawnProp(shotgun, x, 0.75, z)
end
DialogChangeEmotion(1) -- she smiles while she says it
SetGlobalValue("metElder", "1")
DisplayMessage("The elder leaves a shotgun for you.")
