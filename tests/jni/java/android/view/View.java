// Stands in for a view: the window insets it was last laid out with (none of its own on a
// plain window), which a test sets as the system would, or forgets, as before the first
// layout.
package android.view;

public class View {
    private WindowInsets insets = new WindowInsets(0, 0, 0, 0);

    public WindowInsets getRootWindowInsets() {
        return insets;
    }

    public void layOut(int top, int bottom, int left, int right) {
        insets = new WindowInsets(top, bottom, left, right);
    }

    public void forgetLayout() {
        insets = null;
    }
}
