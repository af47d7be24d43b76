-- wrk script: every request is the game's highscore POST exactly as the game sends it (its
-- header lines, "connection: close", a body made by the game's code, and the three CR LF after
-- the body that its content-length does not count), on a new connection each time: the
-- server's "connection: close" makes wrk connect anew for the next request.
--
-- Set in the environment by server_load.sh:
--   BODIES       the file of bodies, one a line (make_score_bodies)
--   LANE_BASE    the first lane of this wrk process; LANES: the lanes of all processes
--   RUN_SECONDS  the run's length (wrk -d); TAIL_SECONDS: the tail at its end in which each
--                thread sends only its first body again
--   COUNTS_OUT   where done() writes "lane requests" for each thread
--
-- Thread t of this process is lane LANE_BASE + t and sends the bodies lane, lane + LANES,
-- lane + 2 LANES, ... in turn, starting over at its end; its count of them tells the checker
-- exactly which bodies went out. In the tail every body is one sent long before, so no new
-- entry is still in flight when wrk stops: every entry sent has had time to be stored.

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

function init(args)
   lane = tonumber(os.getenv("LANE_BASE")) + id
   local lanes = tonumber(os.getenv("LANES"))
   run_seconds = tonumber(os.getenv("RUN_SECONDS"))
   tail_seconds = tonumber(os.getenv("TAIL_SECONDS"))
   requests = {}
   local at = 0
   for body in io.lines(os.getenv("BODIES")) do
      if at % lanes == lane then
         table.insert(requests, HEAD .. #body .. "\r\n\r\n" .. body .. "\r\n\r\n\r\n")
      end
      at = at + 1
   end
   sent = 0
   tail = 0
end

function request()
   -- wrk's clock starts once every thread has read its bodies; a thread that began before
   -- another finished reading starts its tail that much early, which only makes it longer.
   if sent == 0 then tail_at = os.time() + run_seconds - tail_seconds end
   if sent > 0 and os.time() >= tail_at then
      tail = tail + 1
      return requests[1]
   end
   sent = sent + 1
   return requests[(sent - 1) % #requests + 1]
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
