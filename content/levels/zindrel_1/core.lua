-- The core: the end of the story once the engineer has opened the way.
if GetGlobalValue("coreOpen") == "1" then
  Cutscene("zindrel_end,MainMenu")
else
  DisplayMessage("The core room is locked. Find the engineer.")
end
