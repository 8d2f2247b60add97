-- The elder's dialogue reached its last page: she leaves a shotgun at her feet.
local x, y, z = GetActorPosition(CurrentActorId)
local shotgun = GetPropTypeFromName("a shotgun")
if shotgun >= 0 then
  SpawnProp(shotgun, x + 1.5, 0.75, z)
end
DialogChangeEmotion(1) -- she smiles while she says it
SetGlobalValue("metElder", "1")
DisplayMessage("The elder leaves a shotgun for you.")
