-- The player enters the cellar.
if GetGlobalValue("visitedMill") == "0" then
  DisplayMessage("The mill cellar. Talk to the elder (E).")
  SetGlobalValue("visitedMill", "1")
end
