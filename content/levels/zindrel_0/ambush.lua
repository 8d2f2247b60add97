-- Stepping into the lower hall wakes two more soldiers; the game is saved first.
SaveGame()
local soldier = GetActorTypeFromName("soldier")
SpawnActor(soldier, 21, 0, 21, "")
SpawnActor(soldier, 9, 0, 23, "")
DisplayMessage("Ambush!")
SetMusic("Media\\Music\\track07.ogg")
