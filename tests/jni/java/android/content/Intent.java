// Stands in for Android's intent: the constants, builders and chooser the share sheet uses,
// with the same overloads of putExtra, and one log of every call made on any intent.
package android.content;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

public class Intent {
    public static final String ACTION_SEND = "android.intent.action.SEND";
    public static final String ACTION_CHOOSER = "android.intent.action.CHOOSER";
    public static final String EXTRA_SUBJECT = "android.intent.extra.SUBJECT";
    public static final String EXTRA_TEXT = "android.intent.extra.TEXT";
    public static final String EXTRA_INTENT = "android.intent.extra.INTENT";
    public static final String EXTRA_TITLE = "android.intent.extra.TITLE";

    private static final List<String> log = new ArrayList<>();
    private static int made = 0;

    private final int id;
    private String action;
    private String type;
    private final Map<String, Object> extras = new LinkedHashMap<>();

    public static synchronized void record(String line) {
        log.add(line);
    }

    // Every call since the last take, one a line; the log starts again.
    public static synchronized String takeLog() {
        String all = String.join("\n", log);
        log.clear();
        made = 0;
        return all;
    }

    public Intent() {
        synchronized (Intent.class) {
            id = ++made;
        }
        record("new Intent#" + id);
    }

    public Intent setAction(String action) {
        this.action = action;
        record("Intent#" + id + ".setAction " + action);
        return this;
    }

    public Intent setType(String type) {
        this.type = type;
        record("Intent#" + id + ".setType " + type);
        return this;
    }

    public Intent putExtra(String name, String value) {
        extras.put(name, value);
        record("Intent#" + id + ".putExtra(String) " + name + " = " + value);
        return this;
    }

    public Intent putExtra(String name, CharSequence value) {
        extras.put(name, value);
        record("Intent#" + id + ".putExtra(CharSequence) " + name + " = " + value);
        return this;
    }

    public Intent putExtra(String name, int value) {
        extras.put(name, value);
        record("Intent#" + id + ".putExtra(int) " + name + " = " + value);
        return this;
    }

    public static Intent createChooser(Intent target, CharSequence title) {
        Intent chooser = new Intent();
        chooser.action = ACTION_CHOOSER;
        chooser.extras.put(EXTRA_INTENT, target);
        chooser.extras.put(EXTRA_TITLE, title);
        record("createChooser Intent#" + target.id + " \"" + title + "\" -> Intent#" + chooser.id);
        return chooser;
    }

    public String describe() {
        StringBuilder b = new StringBuilder("Intent#" + id + " {action=" + action);
        if (type != null) b.append(", type=").append(type);
        for (Map.Entry<String, Object> e : extras.entrySet()) {
            Object v = e.getValue();
            b.append(", ").append(e.getKey()).append('=');
            b.append(v instanceof Intent ? ((Intent) v).describe() : String.valueOf(v));
        }
        return b.append('}').toString();
    }
}
