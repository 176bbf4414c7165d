"""Stand-in collector worker.

A small demo/test program that speaks the collector worker's line protocol on
standard input and output and answers from one consistent demo data set, so
the desktop program runs and every screen has something real to show. It
collects nothing and touches no browser.
"""

PROTOCOL_VERSION = 1
