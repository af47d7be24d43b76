-- wrk script: the game's highscore POST, each with one entry no game has sent before, so that
-- every exchange is a write: the heaviest load on the database the server can be given. The
-- checksum is the game's own (each byte of the name and of the three times, shifted by seven
-- places more for each byte, modulo 25, XORed into the score).
--
-- Set in the environment as for game_post.lua: LANE_BASE, COUNTS_OUT.

local threads = {}
local next_id = 0

function setup(thread)
   thread:set("id", next_id)
   next_id = next_id + 1
   table.insert(threads, thread)
end

local HEAD = "POST /xmq/highscore.php HTTP/1.1\r\n" ..
   "host: localhost\r\n" ..
   "user-agent: Glitzerpost\r\n" ..
   "accept: */*\r\n" ..
   "connection: close\r\n" ..
   "content-type: application/x-www-form-urlencoded\r\n" ..
   "content-length: "

local function le_bytes(value, out)
   for shift = 0, 24, 8 do
      out[#out + 1] = bit.band(bit.rshift(value, shift), 0xFF)
   end
end

local function checksum(score, name, stamp, uid1, uid2)
   local bytes = {}
   for i = 1, #name do bytes[#bytes + 1] = string.byte(name, i) end
   le_bytes(stamp, bytes)
   le_bytes(uid1, bytes)
   le_bytes(uid2, bytes)
   local total = score
   for i, byte in ipairs(bytes) do
      total = bit.bxor(total, bit.lshift(byte, ((i - 1) * 7) % 25))
   end
   return bit.tobit(total)
end

function init(args)
   lane = tonumber(os.getenv("LANE_BASE")) + id
   sent = 0
   tail = 0
   stamp = os.time() - 3600
end

function request()
   sent = sent + 1
   local name = "Neu" .. lane .. "x" .. sent
   local score = 100 + sent % 4000
   -- A game of five minutes, longer than any of these scores needs.
   local uid1 = (sent * 1000) % 1000000000
   local uid2 = uid1 + 300000
   local body = string.format("game=xmq&score_0=%d&name_0=%s&checku_0=%d&checkv_0=%d" ..
                              "&checkx_0=%d&checky_0=%d", score, name, stamp, uid1, uid2,
                              checksum(score, name, stamp, uid1, uid2))
   return HEAD .. #body .. "\r\n\r\n" .. body .. "\r\n\r\n\r\n"
end

function done(summary, latency, requests)
   local out = io.open(os.getenv("COUNTS_OUT"), "w")
   for _, thread in ipairs(threads) do
      out:write(string.format("%d %d %d\n", thread:get("lane"), thread:get("sent"),
                              thread:get("tail")))
   end
   out:close()
   io.write(string.format("latency_us p50 %d p90 %d p99 %d max %d\n",
                          latency:percentile(50), latency:percentile(90),
                          latency:percentile(99), latency.max))
   io.write(string.format("answered %d errors connect %d read %d write %d status %d timeout %d\n",
                          summary.requests, summary.errors.connect, summary.errors.read,
                          summary.errors.write, summary.errors.status, summary.errors.timeout))
end
