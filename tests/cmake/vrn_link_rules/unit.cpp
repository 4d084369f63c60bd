// The one source of every target here; the check never builds them.
