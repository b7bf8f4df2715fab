// Stands in for an activity's window: its decor view.
package android.view;

public class Window {
    private final View decor = new View();

    public View getDecorView() {
        return decor;
    }
}
