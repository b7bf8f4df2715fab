// Stands in for the window insets: the system bars and a cut-out, in pixels.
package android.view;

public class WindowInsets {
    private final int top, bottom, left, right;

    WindowInsets(int top, int bottom, int left, int right) {
        this.top = top;
        this.bottom = bottom;
        this.left = left;
        this.right = right;
    }

    public int getSystemWindowInsetTop() { return top; }
    public int getSystemWindowInsetBottom() { return bottom; }
    public int getSystemWindowInsetLeft() { return left; }
    public int getSystemWindowInsetRight() { return right; }
}
