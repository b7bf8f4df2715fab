// Stands in for the Android activity: it records the intents it is asked to start.
package android.app;

import android.content.Intent;
import java.util.ArrayList;
import java.util.List;

public class Activity {
    public final List<Intent> started = new ArrayList<>();

    public void startActivity(Intent intent) {
        Intent.record("startActivity " + intent.describe());
        started.add(intent);
    }
}
