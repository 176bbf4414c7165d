"""Demo collections of hands: what a collection finds on PokerCraft (its plan), the steps it
goes through (plain data made from the plan and the job's options), and the script that
takes those steps one per tick on the worker's one script runner (runner.py).

    plan.py       what PokerCraft lists for an account, the preview and the plan of a job
    steps.py      the job's options, its course as plain data, its working states
    course.py     `Course`, which takes the steps of one job, and the scripts that run it
    work.py       the regular steps: each stage's start and work, and the job's end
    setbacks.py   retries, incidents, another account logging in, a failure
    crediting.py  what a job brought in: credited to its owners, kept, and its result

A job's course is a list of steps, each a (kind, argument) pair. Each step sets the job's
counters to what they are after it (never adds to them), so a job can go on from any
saved step: after a pause, a fixed incident, or a worker that ended in between. The job
file (job_files.py) keeps the job, its plan, its options and the next step.

Options of a job (the scenario's, overlaid by the member "collect" of the control file
when the job starts; see demo/scenarios.py):
    "incident": CODE      the job stops in "needs_user" with that incident (demo/incidents.py)
    "at": STAGE           ... at the start of that stage (default "download")
    "retry": N            N unanswered requests in the download, each a "retry_wait";
                          from 3 on, the job stops with NETWORK_UNAVAILABLE
    "aof": true           an All-in or Fold download after the checks of the files
    "switch": true        another account logs in to the browser during the download:
                          the job saves its owner's progress and pauses; resumed, it
                          goes on for the account now logged in
    "issues": true        the job finishes with unresolved items ("completed_with_issues")
    "fail": STAGE         the job fails at the start of that stage
"""
