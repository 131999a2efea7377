//# allFunctionsCalledOnLoad
// The line above is the browser's hint that the page calls nearly all of this script's functions
// as it starts (the runtime, the file system, SDL's glue): it compiles them all while the script
// streams in, off the page's thread, instead of one by one on that thread as each is first called.
