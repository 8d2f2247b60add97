-- Reaching the core ends the story once the engineer has opened the way. The core room's door
-- holds until then: a player here without his word came in some other way (by a save made before
-- the room had its door) and is sent to him.
if GetGlobalValue("coreOpen") == "1" then
  Cutscene("zindrel_end,MainMenu")
else
  DisplayMessage("The core is sealed. Find the engineer.")
end
