// The worker pool: one worker per processor, started when a job is posted.
#pragma once

class WorkerPool {
public:
};

extern WorkerPool gWorkerPool;
