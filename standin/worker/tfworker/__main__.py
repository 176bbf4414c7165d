import os
import sys

from .main import main

status = main()
# Everything the worker keeps is on disk and every answer written by now. Left to end
# normally, the interpreter would free the analysis database object by object (a second or
# two of CPU, while whoever stopped the worker waits); its threads are all daemons, dropped
# either way.
sys.stdout.flush()
sys.stderr.flush()
os._exit(status)
