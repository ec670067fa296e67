// The shared frame of the configuration pages lives in this folder.
