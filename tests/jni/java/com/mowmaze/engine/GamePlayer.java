// Stands in for the engine's Android player class: the activity the game runs in, and the
// native entry point through which the host sends messages to scene objects.
package com.mowmaze.engine;

import android.app.Activity;

public class GamePlayer {
    public static Activity currentActivity;

    public static native void deliverMessage(String object, String method, String text);
}
