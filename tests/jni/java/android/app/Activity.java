// Stands in for the Android activity: it records the intents it is asked to start, and has
// a window.
package android.app;

import android.content.Intent;
import android.view.Window;
import java.util.ArrayList;
import java.util.List;

public class Activity {
    public final List<Intent> started = new ArrayList<>();
    private final Window window = new Window();

    public Window getWindow() {
        return window;
    }

    public void startActivity(Intent intent) {
        Intent.record("startActivity " + intent.describe());
        started.add(intent);
    }
}
