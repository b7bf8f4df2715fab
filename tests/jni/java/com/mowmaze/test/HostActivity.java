// A host activity with the whole method table the game calls: it records every message and
// query, answers queries with set values, can be told to throw, and sends inbound messages
// from a thread of its own through the player class's native entry point.
package com.mowmaze.test;

import android.app.Activity;
import com.mowmaze.engine.GamePlayer;
import java.lang.ref.WeakReference;
import java.util.ArrayList;
import java.util.List;

public class HostActivity extends Activity {
    private final List<String> record = new ArrayList<>();
    private boolean recording = true;
    private String failure;  // thrown by every method while set
    private final List<WeakReference<String>> tracked = new ArrayList<>();
    private int received = 0;
    private Thread sender;

    public boolean intersFlag = true;
    public boolean videoFlag = true;
    public boolean bigNativeFlag = true;
    public boolean supportExit = true;
    public int channel = 7;

    // Makes a host of `kind` the current activity: "full" (this class), "bare" (messages only),
    // "mistyped" (the queries with other result types), or "none" (no activity at all).
    public static Activity install(String kind) {
        Activity a;
        switch (kind) {
            case "full": a = new HostActivity(); break;
            case "bare": a = new BareHostActivity(); break;
            case "mistyped": a = new MistypedHostActivity(); break;
            default: a = null;
        }
        GamePlayer.currentActivity = a;
        return a;
    }

    private void check(String call) {
        if (recording) record.add(call);
        if (failure != null) throw new IllegalStateException(failure);
    }

    public void ReceiveMessageFromGame(int type, String msg) {
        ++received;
        if (tracked.size() < 100 && received % 100 == 0) tracked.add(new WeakReference<>(msg));
        check(type + " [" + msg + "]");
    }

    public boolean getIntersFlag() { check("getIntersFlag"); return intersFlag; }
    public boolean getVideoFlag() { check("getVideoFlag"); return videoFlag; }
    public boolean getBigNativeFlag() { check("getBigNativeFlag"); return bigNativeFlag; }
    public boolean isSupportExit() { check("isSupportExit"); return supportExit; }
    public int requestChannelValue() { check("requestChannelValue"); return channel; }

    // --- Driving the stand-in from a test -----------------------------------------------
    public void failWith(String text) { failure = text; }
    public void setRecording(boolean on) { recording = on; }
    public void setFlags(boolean inters, boolean video, boolean bigNative, boolean exit, int ch) {
        intersFlag = inters; videoFlag = video; bigNativeFlag = bigNative; supportExit = exit;
        channel = ch;
    }
    public int received() { return received; }
    // Every call since the last take, one a line.
    public String takeRecord() {
        String all = String.join("\n", record);
        record.clear();
        return all;
    }
    // How many of the sampled payloads are still reachable once the collector has run.
    public int livePayloads() throws InterruptedException {
        for (int i = 0; i < 5; ++i) {
            System.gc();
            Thread.sleep(10);
        }
        int live = 0;
        for (WeakReference<String> w : tracked) if (w.get() != null) ++live;
        return live;
    }
    public int trackedPayloads() { return tracked.size(); }

    // Sends `count` messages to `object`.`method` from a new thread, the i-th with the text
    // `texts` split at new lines, cycled; returns once the thread has started.
    public void sendFromHostThread(String object, String method, String texts, int count) {
        String[] parts = texts.split("\n", -1);
        sender = new Thread(() -> {
            for (int i = 0; i < count; ++i)
                GamePlayer.deliverMessage(object, method, parts[i % parts.length]);
        }, "host sender");
        sender.start();
    }
    public void awaitSender() throws InterruptedException {
        if (sender != null) sender.join();
    }
    // A host thread that sends one message each time pumpOne() is called, until stopPump().
    private final java.util.concurrent.Semaphore pump = new java.util.concurrent.Semaphore(0);
    private volatile boolean pumping;
    private Thread pumpThread;
    public void startPump(String object, String method, String text) {
        pumping = true;
        pumpThread = new Thread(() -> {
            try {
                while (true) {
                    pump.acquire();
                    if (!pumping) return;
                    GamePlayer.deliverMessage(object, method, text);
                }
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
        }, "host pump");
        pumpThread.start();
    }
    public void pumpOne() { pump.release(); }
    public void stopPump() throws InterruptedException {
        pumping = false;
        pump.release();
        pumpThread.join();
    }
    public static String threadName() { return Thread.currentThread().getName(); }
}

// Only the message method: every query is a missing method.
class BareHostActivity extends Activity {
    public void ReceiveMessageFromGame(int type, String msg) {}
}

// Methods of the right names with other signatures: each call is a failure.
class MistypedHostActivity extends Activity {
    public void ReceiveMessageFromGame(long type, String msg) {}
    public int getIntersFlag() { return 1; }
    public String getVideoFlag() { return "true"; }
    public Boolean getBigNativeFlag() { return Boolean.TRUE; }
    public boolean isSupportExit(int why) { return true; }
    public long requestChannelValue() { return 7L; }
}
