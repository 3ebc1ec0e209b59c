-- wrk: each request asks for the main page of one of the outfits listed in
-- the file named by the environment's FITTING_OUTFITS, one address a line,
-- taken at random.
local addresses = {}
for line in io.lines(os.getenv("FITTING_OUTFITS")) do
  addresses[#addresses + 1] = line
end

request = function()
  return wrk.format("GET", addresses[math.random(#addresses)])
end
