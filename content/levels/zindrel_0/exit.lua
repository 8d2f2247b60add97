-- The way to the station opens once the elder has spoken.
if GetGlobalValue("metElder") == "1" then
  OpenLevel("zindrel_1,start")
else
  DisplayMessage("Talk to the elder before you leave.")
end
