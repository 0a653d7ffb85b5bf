#pragma once

// Sets the browser engine's environment before its first page: its sandbox
// cannot run as root (users never are; tests and containers may be), and
// without a screen it renders without the GPU. Call before the engine starts.
void prepareWebEngineEnvironment();
