/*
 * Declares the hook that gives a scope the display controller's factory.
 */
#pragma once

class BindingScope;

class SecondscreenBinding {
public:
    static void dependencies(BindingScope &scope);
};
